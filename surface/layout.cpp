// The designed window. Filled in by the layout tables.
#include "surface/form1.h"

namespace vorla {
void Form1::applyLayout() {}
}  // namespace vorla
