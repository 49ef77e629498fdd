// The render components hold data only; the renderer reads them when it draws a frame. This unit
// gives the module its library and checks that the headers stand on their own.
#include "platform/render/camera.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
