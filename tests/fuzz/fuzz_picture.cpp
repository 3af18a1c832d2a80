// Picture headers, and the decode behind them for what passes (kept to small pictures, so the
// run stays fast; the size check is the same for any limit).
#include "platform/image/picture_decode.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto header = pv::readPictureHeader(data, size);
    if (header) (void)pv::decodePicture(data, size, 64);
    return 0;
}
