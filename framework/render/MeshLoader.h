#pragma once

namespace Vilo {

class Mesh;

// The GL devices' mesh loading: reads mesh->mFileName through the
// application base and replaces the mesh's pieces with GL mesh pieces. The
// listener sees every property and may supply each texture; otherwise a
// texture file is loaded as a shared image relative to the mesh file's folder,
// and a name that would leave the content folder is refused. Bump textures
// are loaded only with withBumpTextures (devices with pixel shaders).
//
// False, with a line naming the file on the system log, when the file cannot
// be read or is damaged (the mesh is then unchanged) or when a texture cannot
// be had (the pieces read so far stay).
bool LoadGLMesh(Mesh* mesh, bool withBumpTextures);

} // namespace Vilo
