/*
 * Fills a sound row by taking its four fields in column order.
 */
#include "framework/SoundTemplate.h"

void SoundTemplate::Read(TemplateFieldReader& reader)
{
    ClipPath = reader.Text();
    Delay = reader.Decimal();
    volume = reader.Decimal();
    IsLoop = reader.Boolean();
}
