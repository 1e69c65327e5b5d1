/*
 * Builds shader programs, streams vertex data and encodes screenshots for the GL code. Failures in
 * building or writing come back as 0 or false with a message in the caller's string. A stream
 * buffer goes through Create, any number of Uploads and then Destroy, all with a current context.
 */
#include "platform/backends/sdl/GlUtil.h"

#include <cstring>

#include "platform/core/FileWrite.h"

// The one place that compiles the PNG writer.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FAILURE_MESSAGES
#include <stb_image_write.h>

namespace lr::platform::gl {

namespace {
// The error names the program and the stage, as in "mesh vertex shader: ...", followed by the
// driver's log, cut to fit 2048 bytes.
GLuint Compile(GLenum type, const char* source, const char* name, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(name) + " program: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void StreamBuffer::Create(GLenum bufferTarget) {
    target = bufferTarget;
    glGenBuffers(1, &id);
    capacity = 0;
}

// Zeroing the id makes a repeated Destroy harmless.
void StreamBuffer::Destroy() {
    if (id) glDeleteBuffers(1, &id);
    id = 0;
    capacity = 0;
}

void StreamBuffer::Upload(const void* data, std::size_t bytes) {
    glBindBuffer(target, id);
    if (bytes > capacity) {
        // Growing by half leaves room to spare: 1000 bytes reserve 1500, so a later 1400 fits
        // without reallocating. The old contents are dropped, which is fine because the upload
        // starts at offset 0.
        capacity = bytes + bytes / 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // A negative width would make row a huge number, but the test stops at width <= 0 before using
    // it. A 640 x 480 image needs 1,228,800 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < row * static_cast<std::size_t>(height)) {
        error = "no image to write to " + path;
        return false;
    }
    // Encoded in memory and written in one checked step: stb's own file writer ignores write
    // errors, and a screenshot on a full disk must not count as taken.
    std::string png;
    // The flip is a global setting in stb, so it is switched back after encoding.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, width, height, 4, rgba.data(), static_cast<int>(row));
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        error = "cannot encode the PNG for " + path;
        return false;
    }
    return WriteWholeFile(path, png, error);
}

}  // namespace lr::platform::gl
