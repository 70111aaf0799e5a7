/*
 * Defines the shared lighting and fog values and puts them back to their defaults. Named constants
 * feed both the initialisers and Reset, so a changed default reaches both; fog alone has its false
 * written in each place, and the two must agree.
 */
#include "engine/graphics/RenderSettings.h"

namespace engine {
namespace {

constexpr Color kAmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
constexpr FogMode kFogMode = FogMode::ExponentialSquared;
constexpr Color kFogColor{0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kFogDensity = 0.01f;
constexpr float kFogStart = 0.0f;
constexpr float kFogEnd = 300.0f;

}  // namespace

Color RenderSettings::ambientLight = kAmbientLight;
bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = kFogMode;
Color RenderSettings::fogColor = kFogColor;
float RenderSettings::fogDensity = kFogDensity;
float RenderSettings::fogStartDistance = kFogStart;
float RenderSettings::fogEndDistance = kFogEnd;

void RenderSettings::Reset() {
    ambientLight = kAmbientLight;
    fog = false;
    fogMode = kFogMode;
    fogColor = kFogColor;
    fogDensity = kFogDensity;
    fogStartDistance = kFogStart;
    fogEndDistance = kFogEnd;
}

}  // namespace engine
