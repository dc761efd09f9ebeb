#include "compute/astroresult.h"

namespace compute {

AstroResult TodayAstro;

} // namespace compute
