#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lr::platform::gl {

// Compiles and links a GLSL ES 3.00 program; 0 and a message on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error);

// A vertex buffer that is refilled every frame and only grows, so a warm frame allocates
// nothing on either side.
class StreamBuffer {
public:
    GLenum target = GL_ARRAY_BUFFER;
    GLuint id = 0;
    std::size_t capacity = 0;

    void Create(GLenum bufferTarget);
    void Destroy();
    // Binds the buffer and uploads `bytes` from `data` at offset 0.
    void Upload(const void* data, std::size_t bytes);
};

// Writes RGBA rows given bottom-up (as glReadPixels returns them) as a top-down PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& bottomUpRgba,
              std::string& error);

}  // namespace lr::platform::gl
