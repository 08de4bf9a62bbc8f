#pragma once

// How the store's categories and pages look to the scripts. Which keys an
// offer carries follows its type and state, its page and the client version
// at the moment of the conversion.
#include <framework/luaengine/luainterface.h>

#include "storerecords.h"

// A sub-category lists no sub-categories of its own.
int luavalue_push(const StoreCategory& category);
int luavalue_push(const StoreSubOffer& subOffer);
int luavalue_push(const StoreOffer& offer);
int luavalue_push(const StoreHomeOffer& offer);
int luavalue_push(const StoreBanner& banner);
// The "Home" page lists its home offers and banners, the "Search" page says
// whether it found too many.
int luavalue_push(const StoreOffersPage& page);
