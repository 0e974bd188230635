#pragma once
// The receive thread TRD_SER_RX: waits for bytes on the open port and feeds
// them to the frame assembly (rx_assembly.h), which hands every whole answer
// to its handler. When the link stops it closes the port.

// One step: waits for bytes (or the stop event) and takes what arrived.
void ser_rx_step();

// One pass of the thread's loop (handed to ser_init): a step while the link
// runs; on a stop, it closes the port, empties the queue and parks.
struct TRD_SER_RX {
    void operator()() const;
};
