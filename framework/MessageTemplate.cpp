/*
 * Fills a row from one key list, keeping its first entry in text.
 */
#include "framework/MessageTemplate.h"

void MessageTemplate::Read(TemplateFieldReader& reader)
{
    reader.KeyList(textList, text);
}
