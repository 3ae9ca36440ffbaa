// A JACK client for bench/jack_xruns.sh, in one of two modes (seconds on the monotonic clock):
//   jack_xrun_monitor count    prints "period <frames> <rate>", then "xrun <seconds>" for every
//                              xrun the server reports, until SIGTERM, SIGINT or the server goes;
//                              it has no ports and no process callback of its own.
//   jack_xrun_monitor listen   has one input port, "listener:in", prints "sound <seconds>" once
//                              it carries a sample that is not zero, and ends.
// Built by the script against the installed libjack.
#include <jack/jack.h>

#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static volatile sig_atomic_t done = 0;
static jack_port_t* in = NULL;
static _Atomic double heard = 0.0;

static double seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void stop(int signal) {
    (void)signal;
    done = 1;
}

static void gone(void* argument) {
    (void)argument;
    done = 1;
}

static int process(jack_nframes_t frames, void* argument) {
    (void)argument;
    if (atomic_load(&heard) > 0.0) return 0;
    const float* samples = jack_port_get_buffer(in, frames);
    for (jack_nframes_t i = 0; i < frames; ++i)
        if (samples[i] != 0.0f) {
            atomic_store(&heard, seconds());
            break;
        }
    return 0;
}

// Called on the client's notification thread, never the process thread: printing is fine.
static int xrun(void* argument) {
    (void)argument;
    printf("xrun %.6f\n", seconds());
    fflush(stdout);
    return 0;
}

int main(int argc, char** argv) {
    const int listen = argc > 1 && strcmp(argv[1], "listen") == 0;
    jack_status_t status;
    jack_client_t* client = jack_client_open(listen ? "listener" : "xrun monitor", JackNoStartServer, &status);
    if (!client) {
        fprintf(stderr, "jack_xrun_monitor: no JACK server answers (status 0x%x)\n", (unsigned)status);
        return 1;
    }
    signal(SIGTERM, stop);
    signal(SIGINT, stop);
    if (listen) {
        in = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, process, NULL);
    } else {
        jack_set_xrun_callback(client, xrun, NULL);
    }
    jack_on_shutdown(client, gone, NULL);
    if (jack_activate(client) != 0) {
        fprintf(stderr, "jack_xrun_monitor: cannot activate\n");
        jack_client_close(client);
        return 1;
    }
    if (!listen) printf("period %u %u\n", (unsigned)jack_get_buffer_size(client), (unsigned)jack_get_sample_rate(client));
    fflush(stdout);
    while (!done && !(listen && atomic_load(&heard) > 0.0))
        usleep(5000);
    if (listen && atomic_load(&heard) > 0.0) printf("sound %.6f\n", atomic_load(&heard));
    fflush(stdout);
    jack_deactivate(client);
    jack_client_close(client);
    return 0;
}
