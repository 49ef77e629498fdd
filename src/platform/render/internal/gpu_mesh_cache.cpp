/*
 * Checks library meshes, uploads them to GL and remembers the outcome by name. Find compares the
 * library's current data pointer with the one stored in the entry; only a difference leads through
 * DeleteMesh, MeshDataProblem and UploadMesh. Missing and malformed meshes are remembered too, as
 * entries without a vertex array, so they cost no repeated check. All of it, destruction included,
 * has to run with the GL context current.
 */
#include "platform/render/internal/gpu_mesh_cache.hpp"

#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <vector>

#include "platform/render/internal/shader_sources.hpp"

namespace platform::render::internal {

namespace {

// Floats per vertex: position 3, normal 3, uv 2, colour 4.
constexpr int kFloatsPerVertex = 12;

uint64_t gUploads = 0;  // uploads so far (the renderer runs on the GL thread only)

}  // namespace

// The checks run from cheap to costly and the first problem found is returned. UploadMesh relies
// on them: it reads the first position and indexes the optional arrays without testing bounds.
std::string MeshDataProblem(const MeshData& mesh) {
  const size_t count = mesh.positions.size();
  if (count == 0 || mesh.indices.empty())
    return "it has no triangles";
  if (mesh.indices.size() % 3 != 0)
    return "its index count " + std::to_string(mesh.indices.size()) + " is not a multiple of 3";
  // An optional array is either absent or complete: with 4 positions, 0 or 4 normals pass and 3 do
  // not.
  auto fits = [count](size_t n) { return n == 0 || n == count; };
  if (!fits(mesh.normals.size()))
    return "it has " + std::to_string(mesh.normals.size()) + " normals for " + std::to_string(count) +
           " positions";
  if (!fits(mesh.uvs.size()))
    return "it has " + std::to_string(mesh.uvs.size()) + " uvs for " + std::to_string(count) + " positions";
  if (!fits(mesh.colors.size()))
    return "it has " + std::to_string(mesh.colors.size()) + " colours for " + std::to_string(count) +
           " positions";
  for (uint32_t index : mesh.indices) {
    // Valid indices end at count - 1, so with 4 vertices index 4 is already refused. Drawing with
    // it would read beyond the vertex buffer.
    if (index >= count)
      return "index " + std::to_string(index) + " is past its " + std::to_string(count) + " vertices";
  }
  return {};
}

GpuMesh UploadMesh(const MeshData& mesh) {
  GpuMesh gpu;
  const size_t count = mesh.positions.size();
  std::vector<float> vertices;
  vertices.reserve(count * kFloatsPerVertex);
  // Starting from a real vertex rather than zero keeps the box tight for a mesh that lies away
  // from the origin.
  gpu.boundsMin = gpu.boundsMax = mesh.positions.front();
  for (size_t i = 0; i < count; ++i) {
    const glm::vec3 p = mesh.positions[i];
    // Missing arrays take neutral values: facing up, uv at the origin, white.
    const glm::vec3 n = mesh.normals.empty() ? glm::vec3(0.0f, 1.0f, 0.0f) : mesh.normals[i];
    const glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i];
    const glm::vec4 c = mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i];
    // The order here must match the attribute offsets set below and add up to kFloatsPerVertex.
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    gpu.boundsMin = glm::min(gpu.boundsMin, p);
    gpu.boundsMax = glm::max(gpu.boundsMax, p);
  }
  glGenVertexArrays(1, &gpu.vertexArray);
  // The vertex array must be bound before the index buffer and the attributes, because it records
  // both.
  glBindVertexArray(gpu.vertexArray);
  glGenBuffers(1, &gpu.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &gpu.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // 12 floats make a stride of 48 bytes; colour, starting at float 8, lies 32 bytes into each
  // vertex.
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  auto attribute = [stride](GLuint slot, GLint size, size_t firstFloat) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(firstFloat * sizeof(float)));  // NOLINT: GL's offset
  };
  attribute(kAttribPosition, 3, 0);
  attribute(kAttribNormal, 3, 3);
  attribute(kAttribUv, 2, 6);
  attribute(kAttribColor, 4, 8);
  // Unbinding keeps later index buffer bindings from changing this mesh's vertex array.
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(mesh.indices.size());
  gpu.closed = mesh.closed;
  // Incremented before use, so the first upload gets 1 and 0 is left for a GpuMesh that was never
  // uploaded.
  gpu.upload = ++gUploads;
  return gpu;
}

void DeleteMesh(GpuMesh& mesh) {
  if (mesh.vertexArray != 0)
    glDeleteVertexArrays(1, &mesh.vertexArray);
  if (mesh.vertexBuffer != 0)
    glDeleteBuffers(1, &mesh.vertexBuffer);
  if (mesh.indexBuffer != 0)
    glDeleteBuffers(1, &mesh.indexBuffer);
  // Clearing the names makes a second call harmless and lets Find read the entry as having nothing
  // to draw.
  mesh = GpuMesh{};
}

GpuMeshCache::~GpuMeshCache() {
  for (auto& [name, entry] : entries_)
    DeleteMesh(entry.gpu);
}

// The returned pointer refers to the cache's own entry. It survives the adding of other names, but
// its contents change when this name's data is replaced.
const GpuMesh* GpuMeshCache::Find(const std::string& name, const AssetLibrary& library) {
  std::shared_ptr<const MeshData> source = library.FindMesh(name);
  auto found = entries_.find(name);
  // The same data as last time (or still none): the answer of last time, without looking again.
  if (found != entries_.end() && found->second.source == source) {
    return found->second.gpu.vertexArray != 0 ? &found->second.gpu : nullptr;
  }
  Entry& entry = entries_[name];
  DeleteMesh(entry.gpu);
  // Holding the shared pointer keeps the old data's address from being reused, so an equal pointer
  // really means the same data. Edits made in place behind that pointer go unnoticed.
  entry.source = std::move(source);
  if (!entry.source) {
    if (reported_.insert(name).second) {
      spdlog::warn("renderer: no mesh named '{}' in the asset library; its renderers draw nothing", name);
    }
    return nullptr;
  }
  if (const std::string problem = MeshDataProblem(*entry.source); !problem.empty()) {
    // Names stay in reported_ for the cache's lifetime, so a name that fails again later, even for
    // another reason, is not logged twice.
    if (reported_.insert(name).second)
      spdlog::warn("renderer: mesh '{}' cannot be drawn: {}", name, problem);
    return nullptr;
  }
  entry.gpu = UploadMesh(*entry.source);
  return &entry.gpu;
}

}  // namespace platform::render::internal
