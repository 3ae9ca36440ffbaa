#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmObject.h"
#include "framework/ui/views/IWindow.h"
#include "host/app/IWendelbarDisplay.h"

#include <atomic>
#include <memory>
#include <vector>

class UBarScale;
class UBaseView;
class UDrawPort;
class URect;
class UTimer;
class UWindow;

// The "VU Meters" console: one meter per plug-in output, fed by the audio engine's levels and
// moved toward them on the main thread at 20 Hz while the console lives. Process-wide: the
// newest console is the current one.
class WendelbarConsole : public CmObject, public IWendelbarDisplay, private ICloseWindowNotification {
public:
    static constexpr uint32 kRefreshInterval = 50;
    static constexpr int32 kMeterWidth = 16;
    static constexpr int32 kMeterHeight = 120;

    WendelbarConsole();
    WendelbarConsole(const WendelbarConsole&) = delete;
    WendelbarConsole& operator=(const WendelbarConsole&) = delete;
    // Detaches from the engine first, so the audio thread never writes a console that is gone.
    ~WendelbarConsole() override;

    static WendelbarConsole* getCurrent() { return current; }

    void setChannels(CmContainer& names) override;
    void setLevels(double systemTime, float** buffers, int32 frames, int32 channels) override;
    void setBlockDuration(double seconds) override;
    void start() override {}
    void stop() override {}
    void refresh() override;

    // A new centred floating panel of the meters as they are now; it stays open until the user
    // closes it or the console goes.
    void openWindow();
    // Closes every panel of the console that is still open.
    void closeWindows();
    int32 countWindows() const { return int32(windows.size()); }
    UBaseView* createView();
    static const char* getTitle();
    static int32 drawMeter(int32 part, UBarScale* scale, UDrawPort* port, URect* rect);
    // The positive peak, at most 1; 0 for none.
    static float getPeak(const float* samples, int32 count);

    // "Timer" of the refresh timer.
    int32 notify(FMessage* message) override;

    int32 countMeters() const { return meters.getCount(); }
    class UFloatValue* getMeter(int32 index) const;
    const char* getChannelName(int32 index) const;
    float getStoredPeak(int32 index) const;
    int32 getBlockDuration() const { return blockDuration; }

private:
    CmArray meters{0, 10};
    CmArray channelNames{0, 10};
    std::unique_ptr<std::atomic<float>[]> peaks;
    int32 peakCount = 0;
    int32 blockDuration = 0;
    UTimer* timer = nullptr;
    std::vector<UWindow*> windows;

    void windowClosed(IWindow* window) override;

    static inline WendelbarConsole* current = nullptr;
};
