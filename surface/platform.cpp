// The system clock services every platform shares unless it has its own.
#include "surface/platform.h"

#include <chrono>
#include <ctime>

namespace vorla {

std::string Platform::Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

double Platform::Elapsed() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vorla
