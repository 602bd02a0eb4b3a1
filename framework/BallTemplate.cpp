/*
 * Fills a ball-skin row by taking six values from the reader in turn, so their order must follow
 * the table's columns.
 */
#include "framework/BallTemplate.h"

#include "framework/EconomyLimits.h"

void BallTemplate::Read(TemplateFieldReader& reader)
{
    pic = reader.Text();
    name = reader.Text();
    lockType = reader.IntegerIn(economy::kMinLockType, economy::kMaxLockType);
    adsCount = reader.IntegerIn(0, economy::kMaxAdsCount);
    lockState = reader.Integer();
    cost = reader.IntegerIn(0, economy::kMaxAmount);
}
