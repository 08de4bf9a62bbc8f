// The one translation unit that holds stb_image's decoder: JPEG only, the
// format the image loaders hand to it (GIF frames go through giflib).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#define STBI_MAX_DIMENSIONS (1 << 24)
#include <stb_image.h>
