#pragma once
// The serial-port and transfer parameters a cutter connection is opened with. Every cutter model
// keeps one and hands it to the transport that opens its port; applying them to a port is the
// device layer's business.

#include "core/WideStringBuffer.h"

#include <cstdint>

// Bits of CZR_DeviceCommSettings::flow.
enum : int32_t {
    kFlowRtsCts = 0x01,
    kFlowDsrDtr = 0x02,
    kFlowXonXoff = 0x04,
    kFlowRtsHandshake = 0x08,
    kFlowDtrHandshake = 0x10,
    kFlowLeavePortState = 0x20,
};

class CZR_DeviceCommSettings {
public:
    int32_t flow = kFlowXonXoff;
    int32_t baudRate = 38400;
    uint8_t dataBits = 8;
    uint8_t xonChar = 0x11;
    uint8_t xoffChar = 0x13;
    int32_t networkPort = 0; // TCP port of a network connection
    // Time-outs in milliseconds.
    int32_t readTotalConstant = 500;
    int32_t writeTotalConstant = 0;
    int32_t readInterval = 0;
    int32_t readTotalMultiplier = 0;
    int32_t writeTotalMultiplier = 0;
    // Handed to the local-network and AirPrint services before connecting.
    WideStringBuffer passText;
    // USB bulk endpoints to prefer when a device offers several; 0 or less for none.
    int32_t preferredOutPipe = 0;
    int32_t preferredInPipe = 0;
    // Raw spooler printing opens one document per write.
    uint8_t documentPerWrite = 0;
};
