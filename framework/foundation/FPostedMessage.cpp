/*
 * Gives back the message reference that the entry has owned.
 */
#include "framework/foundation/FPostedMessage.h"

#include "framework/foundation/FMessage.h"

FPostedMessage::~FPostedMessage() {
    releaseObject(message);
}
