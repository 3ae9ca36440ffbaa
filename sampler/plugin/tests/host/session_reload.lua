-- Loads the saved session, so the host restores the plug-in's state, and saves it again.
local dir, name = arg[1], arg[2]
ARDOUR.config():set_hide_dummy_backend(false)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(44100)
AudioEngine:set_buffer_size(512)
assert(AudioEngine:start(false) == 0, "the dummy backend did not start")
local s = load_session(dir, name)
assert(s, "not loaded")
local found = false
for r in s:get_routes():iter() do
    local p = r:nth_plugin(0)
    if not p:isnil() and p:display_name() == "KorvelPlayer" then found = true end
end
assert(found, "the track lost its instrument")
assert(s:save_state("", false, false, false, false, false) == 0, "not saved")
close_session()
print("reloaded")
