// Label texts with rich-text tags: any text splits into runs whose letters are the stripped
// text, with sizes a glyph can be drawn at.
#include <cmath>

#include "FuzzSupport.h"
#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = dg::fuzz::Text(data, size);
    const std::vector<dg::RichText::Run> runs = dg::RichText::Parse(text);
    std::string letters;
    for (const dg::RichText::Run& run : runs) {
        letters += run.text;
        // 0 is the label's own size.
        dg::fuzz::Check(std::isfinite(run.style.size) && run.style.size >= 0.0f);
    }
    dg::fuzz::Check(letters == dg::RichText::Strip(text));
    dg::RichText::ParseColor(text);
    return 0;
}
