// stb_image's decoders, compiled once with only PNG, JPEG and BMP and no file or HDR support;
// image_codec.cpp calls them through the header's declarations.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// The decoder's fixed texts for users: its short texts can hold raw bytes of the file (the
// type of an unknown chunk) or be empty.
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
