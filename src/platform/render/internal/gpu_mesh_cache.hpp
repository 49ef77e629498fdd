#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/mesh_data.hpp"

namespace platform::render::internal {

/// A mesh in GL buffers: interleaved position, normal, uv and colour, 32-bit indices.
struct GpuMesh {
  unsigned vertexArray = 0;
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  int indexCount = 0;
  bool closed = false;        // MeshData::closed: its back faces are culled
  uint64_t upload = 0;        // unique to this upload: GL names are reused, this is not
  glm::vec3 boundsMin{0.0f};  // object space, world units
  glm::vec3 boundsMax{0.0f};
};

/// What a mesh holds wrong, or empty when it can be drawn: indices out of range or not whole
/// triangles, or per-vertex arrays whose length is neither the positions' nor zero.
[[nodiscard]] std::string MeshDataProblem(const MeshData& mesh);

/// The asset library's meshes uploaded on first use and kept while the library holds the same
/// data; a name whose data was replaced is uploaded again. Needs a current GL context.
class GpuMeshCache {
 public:
  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  /// The uploaded mesh, or null when the library has no mesh of that name or it is malformed (one
  /// message per name says which).
  [[nodiscard]] const GpuMesh* Find(const std::string& name, const AssetLibrary& library);

 private:
  struct Entry {
    std::shared_ptr<const MeshData> source;
    GpuMesh gpu;  // no vertex array: nothing to draw
  };
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> reported_;
};

/// Uploads a mesh into new GL buffers (its arrays already checked by MeshDataProblem).
[[nodiscard]] GpuMesh UploadMesh(const MeshData& mesh);
void DeleteMesh(GpuMesh& mesh);

}  // namespace platform::render::internal
