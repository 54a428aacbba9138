// Lookups on the picture filter tables.
#include "render/picture_filters.h"

namespace qzt {

std::span<const FilterInfo> scalerFilters() { return kScalers; }

std::span<const FilterInfo> crtFilters() { return kCrt; }

const FilterInfo* findFilter(std::span<const FilterInfo> filters, std::string_view id) {
    for (const FilterInfo& filter : filters)
        if (id == filter.id) return &filter;
    return nullptr;
}

}  // namespace qzt
