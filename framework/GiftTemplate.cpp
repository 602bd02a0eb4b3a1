/*
 * Fills one gift row; successive reads take successive columns, so their order must match the
 * table's.
 */
#include "framework/GiftTemplate.h"

#include "framework/EconomyLimits.h"

void GiftTemplate::Read(TemplateFieldReader& reader)
{
    intro = reader.Text();
    diamond = reader.IntegerIn(0, economy::kMaxAmount);
    heart = reader.IntegerIn(0, economy::kMaxAmount);
    noadsIntro = reader.Text();
    heart1 = reader.Decimal();
    btnIntro = reader.Text();
    reader.KeyList(ballsList, balls);
}
