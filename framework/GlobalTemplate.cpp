/*
 * Fills a row from its single column, read as decimal.
 */
#include "framework/GlobalTemplate.h"

void GlobalTemplate::Read(TemplateFieldReader& reader)
{
    value = reader.Decimal();
}
