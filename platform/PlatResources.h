#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Numbered resources of a bundle: the file rsrc/<TYPE>/<id> under the bundle's resources folder.
// A resource map is opened once per bundle; lookups go to the current resource file only.
using ResourceHandle = std::shared_ptr<const std::vector<std::uint8_t>>;

// The program's own bundle resources: SAMPLER_RESOURCES_DIR, else the folder the build made.
std::string resourcesFolder();
// A reference of 1 or more for the folder's map (the same one when opened again); -1 when the
// folder holds no resources.
std::int16_t openResourceMap(const std::string& folder);
// 0 before any map was opened.
std::int16_t currentResourceFile();
void useResourceFile(std::int16_t reference);
// The resource of a four-character type (no '/') and id in the current resource file; null when
// it is missing.
ResourceHandle get1Resource(const char* type, std::int32_t id);
void releaseResource(ResourceHandle& handle);
// The resources folder behind a map reference; empty for none.
std::string resourceMapFolder(std::int16_t reference);

} // namespace plat
