#include "ads/do_analytics.h"

#include "platform/core/type_builder.h"

RK_REGISTER(DOAnalytics)

void DOAnalytics::Describe(engine::TypeBuilder<DOAnalytics>& b) { b.Op("LogScreen", &DOAnalytics::LogScreen); }

void DOAnalytics::OnCreate() {
  PlainInstance<DOAnalytics>::Claim(this);
}

void DOAnalytics::LogScreen(std::string str) { (void)str; }
