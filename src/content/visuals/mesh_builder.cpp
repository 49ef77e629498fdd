#include "content/visuals/mesh_builder.hpp"

namespace content::visuals {

uint32_t MeshBuilder::AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  const float length = glm::length(normal);
  mesh_.positions.push_back(position);
  mesh_.normals.push_back(length > 0.0f ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f));
  mesh_.uvs.push_back(uv);
  return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void MeshBuilder::AddQuadFacing(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const auto& p = mesh_.positions;
  const glm::vec3 face = glm::cross(p[c] - p[a], p[d] - p[b]);
  const auto& n = mesh_.normals;
  if (glm::dot(face, n[a] + n[b] + n[c] + n[d]) >= 0.0f) {
    AddQuad(a, b, c, d);
  } else {
    AddQuad(a, d, c, b);
  }
}

void MeshBuilder::AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c) {
  const auto& p = mesh_.positions;
  const auto& n = mesh_.normals;
  if (glm::dot(glm::cross(p[b] - p[a], p[c] - p[a]), n[a] + n[b] + n[c]) >= 0.0f) {
    AddTriangle(a, b, c);
  } else {
    AddTriangle(a, c, b);
  }
}

void MeshBuilder::AddBox(glm::vec3 centre, glm::vec3 half, float uvSpan) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 normal(0.0f);
      normal[axis] = sign;
      const int u = (axis + 1) % 3;
      const int v = (axis + 2) % 3;
      uint32_t corners[4];
      const float steps[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int i = 0; i < 4; ++i) {
        glm::vec3 offset = normal * half;
        offset[u] = steps[i][0] * half[u];
        offset[v] = steps[i][1] * half[v];
        const glm::vec3 position = centre + offset;
        corners[i] = AddVertex(position, normal, glm::vec2(position[u], position[v]) / uvSpan);
      }
      AddQuadFacing(corners[0], corners[1], corners[2], corners[3]);
    }
  }
}

}  // namespace content::visuals
