#pragma once

#include "platform/pulse/PcmStream.h"

#include <QAudioFormat>

#include <memory>

namespace brakmoor::qt {

// A sound-server stream for samples of a Qt audio format, or nullptr when there is no server or
// it does not take the format.
inline std::unique_ptr<pulse::PcmStream> OpenPcmStream(const QAudioFormat &format, const char *name,
                                                       pulse::PcmStream::Use use) {
  pulse::PcmStream::Sample sample = pulse::PcmStream::Sample::S16;
  switch (format.sampleFormat()) {
  case QAudioFormat::UInt8:
    sample = pulse::PcmStream::Sample::U8;
    break;
  case QAudioFormat::Int16:
    sample = pulse::PcmStream::Sample::S16;
    break;
  case QAudioFormat::Int32:
    sample = pulse::PcmStream::Sample::S32;
    break;
  case QAudioFormat::Float:
    sample = pulse::PcmStream::Sample::Float;
    break;
  default:
    return nullptr;
  }
  return pulse::PcmStream::Open(sample, format.sampleRate(), format.channelCount(), name, use);
}

} // namespace brakmoor::qt
