#include "framework/StringTemplate.h"

void StringTemplate::Read(TemplateFieldReader& reader)
{
    text = reader.Text();
}
