/*
 * Passes most driver operations straight to the matching global ASIO function and returns its
 * result unchanged. The only state is the info record: init clears it and hands it to ASIOInit,
 * and the name, version and error text are read back from it afterwards. The session is closed
 * when the object is destroyed.
 */
#include "host/audio/AsioDriver.h"

#include <cstring>

AsioDriver::~AsioDriver() {
    ASIOExit();
}

ASIOBool AsioDriver::init(void* sysHandle) {
    info = {};
    info.asioVersion = 2;
    info.sysRef = sysHandle;
    // ASE_OK is zero, so the code is compared rather than passed on: success has to come out as
    // ASIOTrue.
    return ASIOInit(&info) == ASE_OK ? ASIOTrue : ASIOFalse;
}

void AsioDriver::getDriverName(char* name) {
    // The whole fixed-size field is copied whatever the length of the text, so the caller's buffer
    // must hold at least sizeof info.name bytes. A null pointer is ignored.
    if (name) std::memcpy(name, info.name, sizeof info.name);
}
long AsioDriver::getDriverVersion() {
    return info.driverVersion;
}
void AsioDriver::getErrorMessage(char* text) {
    if (text) std::memcpy(text, info.errorMessage, sizeof info.errorMessage);
}
ASIOError AsioDriver::start() {
    return ASIOStart();
}
ASIOError AsioDriver::stop() {
    return ASIOStop();
}
ASIOError AsioDriver::getChannels(long* in, long* out) {
    return ASIOGetChannels(in, out);
}
ASIOError AsioDriver::getLatencies(long* in, long* out) {
    return ASIOGetLatencies(in, out);
}
ASIOError AsioDriver::getBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity) {
    return ASIOGetBufferSize(minSize, maxSize, preferredSize, granularity);
}
ASIOError AsioDriver::canSampleRate(ASIOSampleRate rate) {
    return ASIOCanSampleRate(rate);
}
ASIOError AsioDriver::getSampleRate(ASIOSampleRate* rate) {
    return ASIOGetSampleRate(rate);
}
ASIOError AsioDriver::setSampleRate(ASIOSampleRate rate) {
    return ASIOSetSampleRate(rate);
}
ASIOError AsioDriver::getClockSources(ASIOClockSource* clocks, long* n) {
    return ASIOGetClockSources(clocks, n);
}
ASIOError AsioDriver::setClockSource(long reference) {
    return ASIOSetClockSource(reference);
}
ASIOError AsioDriver::getSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp) {
    return ASIOGetSamplePosition(sPos, tStamp);
}
ASIOError AsioDriver::getChannelInfo(ASIOChannelInfo* channel) {
    return ASIOGetChannelInfo(channel);
}
ASIOError AsioDriver::createBuffers(ASIOBufferInfo* infos, long n, long size, ASIOCallbacks* callbacks) {
    return ASIOCreateBuffers(infos, n, size, callbacks);
}
ASIOError AsioDriver::disposeBuffers() {
    return ASIODisposeBuffers();
}
ASIOError AsioDriver::controlPanel() {
    return ASIOControlPanel();
}
ASIOError AsioDriver::future(long selector, void* opt) {
    return ASIOFuture(selector, opt);
}
ASIOError AsioDriver::outputReady() {
    return ASIOOutputReady();
}
