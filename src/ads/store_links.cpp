/*
 * Builds store addresses by appending the escaped package id to a fixed prefix; an empty id leaves
 * the bare prefix.
 */
#include "ads/store_links.h"

#include "platform/net/http_client.h"

std::string StorePageLink(const std::string& packageId) {
  return "https://play.google.com/store/apps/details?id=" + engine::UrlEscape(packageId);
}

std::string AmazonStoreLink(const std::string& packageId) {
  return "amzn://apps/android?p=" + engine::UrlEscape(packageId);
}
