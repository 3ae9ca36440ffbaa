-- A headless host session on the dummy backend. Arguments: create|reload, the session folder, its name.
--   create: one MIDI track whose instrument is the plug-in; saved.
--   reload: the saved session loaded, so the host restores the plug-in's state, and saved again;
--           reports the regions on the instrument's track and the notes they hold.
local step, dir, name = arg[1], arg[2], arg[3]
ARDOUR.config():set_hide_dummy_backend(false)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(44100)
AudioEngine:set_buffer_size(1024)
assert(AudioEngine:start(false) == 0, "the dummy backend did not start")
local s, report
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
    -- The host connects a new track to the master bus from a thread of its own: the session is
    -- saved once that has happened.
    local out = tracks:front():output()
    local function connected() return out:audio(0):connected() and out:audio(1):connected() end
    for _ = 1, 100 do
        if connected() then break end
        ARDOUR.LuaAPI.usleep(50000)
    end
    assert(connected(), "the track is not connected to the master bus")
else
    s = load_session(dir, name)
    assert(s, "not loaded")
    local track = nil
    for r in s:get_routes():iter() do
        local p = r:nth_plugin(0)
        if not p:isnil() and p:display_name() == "KorvelPlayer" then track = r:to_track() end
    end
    assert(track and not track:isnil(), "the track lost its instrument")
    local regions, notes = 0, 0
    for region in track:playlist():region_list():iter() do
        regions = regions + 1
        local midi = region:to_midiregion()
        if not midi:isnil() then notes = notes + ARDOUR.LuaAPI.note_list(midi:model()):size() end
    end
    report = string.format("reloaded: %d region%s, %d notes", regions, regions == 1 and "" or "s", notes)
end
assert(s:save_state("", false, false, false, false, false) == 0, "not saved")
close_session()
print(report or "created")
