-- A headless host session on the dummy backend. Arguments: create|reload, the session folder, its name.
--   create: one MIDI track whose instrument is the plug-in; saved.
--   reload: the saved session loaded, so the host restores the plug-in's state, and saved again.
local step, dir, name = arg[1], arg[2], arg[3]
ARDOUR.config():set_hide_dummy_backend(false)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(44100)
AudioEngine:set_buffer_size(512)
assert(AudioEngine:start(false) == 0, "the dummy backend did not start")
local s
if step == "create" then
    s = create_session(dir, name, 44100)
    assert(s, "no session")
    local info = ARDOUR.LuaAPI.new_plugin_info("KorvelPlayer", ARDOUR.PluginType.LXVST)
    assert(not info:isnil(), "the host does not know the plug-in")
    local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
    local audio = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
    local tracks = s:new_midi_track(midi, audio, true, info, nil, nil, 1, "Korvel",
                                    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
    assert(tracks:size() == 1, "no track")
else
    s = load_session(dir, name)
    assert(s, "not loaded")
    local found = false
    for r in s:get_routes():iter() do
        local p = r:nth_plugin(0)
        if not p:isnil() and p:display_name() == "KorvelPlayer" then found = true end
    end
    assert(found, "the track lost its instrument")
end
assert(s:save_state("", false, false, false, false, false) == 0, "not saved")
close_session()
print(step == "create" and "created" or "reloaded")
