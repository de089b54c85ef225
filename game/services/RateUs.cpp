/*
 * Opens a support mail or the store page on the device, reading the address at each call.
 */
#include "game/services/RateUs.h"

#include "game/services/StoreLinks.h"
#include "sdk/Device.h"

void RateUs::FourStar() { sdk::Device::OpenAddress("mailto:" + StoreLinks::Current().SupportMailAddress); }

void RateUs::FiveStar() { sdk::Device::OpenAddress(StoreLinks::Current().StorePageUrl); }
