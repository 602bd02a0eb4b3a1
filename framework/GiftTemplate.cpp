#include "framework/GiftTemplate.h"

void GiftTemplate::Read(TemplateFieldReader& reader)
{
    intro = reader.Text();
    diamond = reader.Integer();
    heart = reader.Integer();
    noadsIntro = reader.Text();
    heart1 = reader.Decimal();
    btnIntro = reader.Text();
    reader.KeyList(ballsList, balls);
}
