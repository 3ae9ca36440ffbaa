/* FluidSynth's render loop alone, timed as the engine bench times its own: the SoundFont loaded
 * and every note started before the clock starts, then 20 s at 44.1 kHz of blocks of the given
 * frames (256 unless told) rendered on the calling thread, whose CPU time is the figure.
 * fluidsynth_compare.sh builds it against the installed libfluidsynth.so.3 (no development
 * headers: the few calls it makes are declared here) and hands it the same notes as the MIDI file
 * it plays: keys around 60, or spread over a range "low-high".
 *
 * Usage: fluidsynth_render_loop <bench.sf2> <notes> <polyphony> [block frames] [keys]
 * Prints: <render CPU seconds> <voices sounding at the end> <peak of the last block>
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The notes of the compare script's MIDI file. */
#include "HeldNotes.h"

typedef struct fluid_settings_t fluid_settings_t;
typedef struct fluid_synth_t fluid_synth_t;
fluid_settings_t* new_fluid_settings(void);
void delete_fluid_settings(fluid_settings_t* settings);
int fluid_settings_setint(fluid_settings_t* settings, const char* name, int value);
int fluid_settings_setnum(fluid_settings_t* settings, const char* name, double value);
fluid_synth_t* new_fluid_synth(fluid_settings_t* settings);
void delete_fluid_synth(fluid_synth_t* synth);
int fluid_synth_sfload(fluid_synth_t* synth, const char* filename, int reset_presets);
int fluid_synth_set_interp_method(fluid_synth_t* synth, int chan, int interp_method);
int fluid_synth_program_change(fluid_synth_t* synth, int chan, int program);
int fluid_synth_noteon(fluid_synth_t* synth, int chan, int key, int vel);
int fluid_synth_write_float(fluid_synth_t* synth, int len, void* lout, int loff, int lincr, void* rout, int roff,
                            int rincr);
int fluid_synth_get_active_voice_count(fluid_synth_t* synth);

enum { kRate = 44100, kMaxBlock = 4096, kSeconds = 20, kInterpolation4thOrder = 4 };

static double threadSeconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    int block = argc > 4 ? atoi(argv[4]) : 256;
    int low = 0, high = 0;
    int spread = argc > 5 && parseKeys(argv[5], &low, &high);
    if (argc < 4 || argc > 6 || block < 1 || block > kMaxBlock || (argc > 5 && !spread)) {
        fprintf(stderr, "usage: %s <bench.sf2> <notes> <polyphony> [block frames 1-4096] [keys low-high]\n", argv[0]);
        return 2;
    }
    int notes = atoi(argv[2]);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.polyphony", atoi(argv[3]));
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(settings, "synth.sample-rate", (double)kRate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, argv[1], 1) < 0) {
        fprintf(stderr, "%s: not loaded\n", argv[1]);
        return 1;
    }
    fluid_synth_set_interp_method(synth, -1, kInterpolation4thOrder);
    for (int i = 0; i < notes && i < 15; i++)
        fluid_synth_program_change(synth, channelOf(i), 0);
    for (int i = 0; i < notes; i++)
        fluid_synth_noteon(synth, channelOf(i), spread ? keyIn(i, low, high) : keyOf(i), 100);
    static float left[kMaxBlock], right[kMaxBlock];
    const int blocks = kSeconds * kRate / block;
    const double began = threadSeconds();
    for (int b = 0; b < blocks; b++)
        fluid_synth_write_float(synth, block, left, 0, 1, right, 0, 1);
    const double seconds = threadSeconds() - began;
    float peak = 0.0f;
    for (int f = 0; f < block; f++) {
        if (fabsf(left[f]) > peak) peak = fabsf(left[f]);
        if (fabsf(right[f]) > peak) peak = fabsf(right[f]);
    }
    printf("%.6f %d %.4f\n", seconds, fluid_synth_get_active_voice_count(synth), (double)peak);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return 0;
}
