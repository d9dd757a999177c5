/*
 * Makes a picture with every pixel set to one palette index and an all-black palette.
 */
#include "tools/image.h"

namespace tools {

IndexedImage make_image(int width, int height, uint8_t fill)
{
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, fill);
    return image;
}

}  // namespace tools
