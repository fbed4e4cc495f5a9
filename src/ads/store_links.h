#pragma once
// Addresses of an app's page in the app stores. The id is a query value and
// is escaped as one, whatever a download put in it.

#include <string>

// The Android store's web details page ("/store/apps/details", key "id").
std::string StorePageLink(const std::string& packageId);
// The Amazon store's deep link to an app page (key "p").
std::string AmazonStoreLink(const std::string& packageId);
