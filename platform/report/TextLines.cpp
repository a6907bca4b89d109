/*
 * Turns a page into printed lines by sorting pointers to its items on their vertical centre and
 * cutting the sorted list into runs.
 */
#include "platform/report/TextLines.h"

#include <algorithm>

namespace rpt {

std::vector<std::vector<const Item *>> textLines(const Page &page)
{
    std::vector<const Item *> items;
    for (const Item &it : page.items)
        if (it.kind == Item::Text && !it.text.trimmed().isEmpty())
            items.push_back(&it);
    std::stable_sort(items.begin(), items.end(), [](const Item *a, const Item *b) {
        return a->rect.center().y() < b->rect.center().y();
    });
    std::vector<std::vector<const Item *>> out;
    size_t i = 0;
    while (i < items.size()) {
        // Measured from the run's first item, not the previous one: centres 10.0, 11.0 and 11.8
        // give two lines.
        const double c = items[i]->rect.center().y();
        size_t j = i;
        while (j < items.size() && items[j]->rect.center().y() - c < 1.5)
            ++j;
        out.emplace_back(items.begin() + long(i), items.begin() + long(j));
        i = j;
    }
    return out;
}

} // namespace rpt
