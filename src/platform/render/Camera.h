#pragma once

#include <glm/glm.hpp>

#include "platform/core/Animatable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace lr::platform {

class RenderRegistry;

// Looks along its object's forward (+z) with +x to the right of the picture and +y up, the
// world's left-handed convention. Clears to a vertical sky gradient and fades distant
// surfaces into the fog colour.
class Camera : public Behaviour, public FieldOfViewAnimatable {
public:
    float fieldOfView = 60;  // vertical, degrees
    // The narrowest width-to-height ratio whose sideways view the camera keeps: on a narrower
    // screen the vertical angle opens up instead of the sides being cut (0: no such floor).
    float fitAspect = 0;
    float nearClip = 0.3f;
    float farClip = 600;
    Color clearColor = Rgb(0x9ED8F5);
    bool skyGradient = true;
    Color skyTop = Rgb(0x4FA8E8);
    Color skyHorizon = Rgb(0xCDEBF7);
    bool fog = true;
    Color fogColor = Rgb(0xCDEBF7);
    float fogStart = 120;
    float fogEnd = 330;
    // The camera the game is seen through; without one flagged, the object named
    // "Main Camera", else the first enabled camera.
    bool main = false;
    int depth = 0;  // several cameras draw in increasing depth

    ~Camera() override;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The vertical angle, in degrees, actually drawn at this aspect.
    float EffectiveFieldOfView(float aspect) const;
    // Pixels (x from the left, y up from the bottom) and distance along the view; z < 0 behind.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, float width, float height) const;

    float AnimatedFieldOfView() const override { return fieldOfView; }
    void SetAnimatedFieldOfView(float degrees) override { fieldOfView = degrees; }

    void OnCreate() override;

private:
    RenderRegistry* registry = nullptr;
};

// One directional light plus ambient for the whole scene; shines along its object's forward.
class Light : public Behaviour {
public:
    Color color = Rgb(0xFFF6E5);
    float intensity = 1.0f;
    Color ambient = Rgb(0x8A9BB0);

    ~Light() override;
    glm::vec3 direction() const;
    void OnCreate() override;

private:
    RenderRegistry* registry = nullptr;
};

}  // namespace lr::platform
