#include "content/Look.h"

#include <iterator>

#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"

namespace game::look {

void applyForestLook(engine::World& world) {
    auto& s = world.service<engine::RenderSettings>();
    // Blue sky light from above, green-brown light bounced off the grass below.
    s.ambient = {0.50f, 0.55f, 0.64f};
    s.groundAmbient = {0.30f, 0.30f, 0.20f};
    s.sky = true;
    s.skyZenith = {0.27f, 0.50f, 0.84f};
    s.skyHorizon = {0.76f, 0.86f, 0.88f};
    s.skyGround = {0.38f, 0.46f, 0.32f};
    // A light haze of the horizon's colour: the far trees melt into the sky.
    s.fog = true;
    s.fogColor = glm::vec3(-1.0f);
    s.fogStart = 28.0f;
    s.fogEnd = 85.0f;
    s.shadowTags.assign(std::begin(kShadowTags), std::end(kShadowTags));
    s.shadowStrength = 0.5f;
    s.defaultSunDirection = {0.45f, -0.75f, 0.50f};
    // Trees and rocks between the camera and the hero turn see-through.
    s.fadeFocusTag = kFadeFocusTag;
    s.fadedAlpha = 0.3f;
}

engine::GameObject& addSun(engine::World& world) {
    engine::GameObject& sun = world.create("Directional Light");
    // 50 degrees high, from behind the camera's left shoulder.
    sun.transform().setEulerAngles({50.0f, 35.0f, 0.0f});
    auto& light = sun.addComponent<engine::Light>();
    light.color = {1.0f, 0.94f, 0.82f};
    light.intensity = 0.82f;
    return sun;
}

void addBlobShadow(engine::GameObject& object, float radius, float strength) {
    auto& shadow = object.addComponent<engine::BlobShadow>(radius);
    shadow.strength = strength;
}

}  // namespace game::look
