// The manual's page texts, in the order of its entries.
#pragma once

#include <array>
#include <string>

namespace vorla {

std::array<std::string, 5> manualPageTexts();

}  // namespace vorla
