// SPDX-License-Identifier: GPL-3.0-or-later
// A small X session manager for the end-to-end tests, on the session
// management library every desktop's manager uses (libSM over ICE).
//
//   sessionmanager FILE   listens, writes the address for SESSION_MANAGER to
//                         FILE, and prints each client's registration and
//                         properties; SIGUSR1 asks every client to save itself
//                         for a logout, and a client that is done is told to
//                         end, as at the end of a session.
//
// Lines printed: "registered", "property <name> <value>" (list values joined
// by blanks, the restart style as its number), "done <0|1>", "closed".

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The main loop and the callbacks work together through these globals; the library runs the
// callbacks from inside IceProcessMessages. NewClient lists a client and hands over its callbacks,
// which print a line for what the client reports. A logout goes from SIGUSR1 through this flag to
// SmsSaveYourself, then SaveYourselfDone, SmsDie and CloseConnection, which queues the connection
// for the loop to close. All of it runs on one thread, so the two lists need no lock.
volatile std::sig_atomic_t g_saveRequested = 0;
std::vector<SmsConn> g_clients;
std::vector<IceConn> g_closed;  // connections whose client said goodbye

// The signal can arrive while the library is halfway through a message, so the handler makes no
// call into it. The loop acts on the flag after poll() is interrupted or its 100 ms run out.
void OnSaveSignal(int)
{
    g_saveRequested = 1;
}

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // Into a pipe or a file stdout is fully buffered, so without the flush a test waiting for a
    // line would not see it yet.
    std::fflush(stdout);
}

Status RegisterClient(SmsConn connection, SmPointer, char*)
{
    char* id = SmsGenerateClientID(connection);
    // NewClient has already listed this client, so with a single client the fallback is "1test1".
    std::string fallback = "1test" + std::to_string(g_clients.size());
    SmsRegisterClientReply(connection, id ? id : fallback.data());
    std::free(id);
    Say("registered");
    return 1;
}

// The callback owns the array and the properties in it, and frees both.
void SetProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i) {
        const SmProp& property = *properties[i];
        std::string value;
        for (int j = 0; j < property.num_vals; ++j) {
            const SmPropValue& part = property.vals[j];
            // A CARD8 value is one raw byte and is printed as a number: byte 2 gives "2", where
            // appending it as text would give a control character.
            if (std::strcmp(property.type, SmCARD8) == 0 && part.length >= 1) {
                value += std::to_string(*static_cast<const unsigned char*>(part.value));
            } else {
                if (!value.empty())
                    value += ' ';
                // Values carry a length and need not end in a null byte. "app" and "-s" become
                // "app -s".
                value.append(static_cast<const char*>(part.value), static_cast<std::size_t>(part.length));
            }
        }
        Say(std::string("property ") + property.name + ' ' + value);
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void SaveYourselfDone(SmsConn connection, SmPointer, Bool success)
{
    Say(std::string("done ") + (success ? "1" : "0"));
    SmsDie(connection);
}

// Runs inside IceProcessMessages for this same connection, so the connection is only queued here
// and closed later by the main loop.
void CloseConnection(SmsConn connection, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    for (auto it = g_clients.begin(); it != g_clients.end(); ++it)
        if (*it == connection) {
            // The handle must leave the list before SmsCleanUp frees it, or the next save request
            // would use freed memory.
            g_clients.erase(it);
            break;
        }
    // The ICE connection has to be fetched while the SmsConn still exists.
    g_closed.push_back(SmsGetIceConnection(connection));
    SmsCleanUp(connection);
    Say("closed");
}

void InteractRequest(SmsConn connection, SmPointer, int)
{
    // Granted at once, with no queue between clients that ask at the same time.
    SmsInteract(connection);
}

void Ignore(SmsConn, SmPointer) {}
void IgnoreSaveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// The names belong to the callback even when it ignores them.
void IgnoreDelete(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void IgnoreInteractDone(SmsConn, SmPointer, Bool) {}

Status NewClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    g_clients.push_back(connection);
    // Leaves the client data pointers null; the callbacks work with the globals instead.
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = IgnoreInteractDone;
    callbacks->save_yourself_request.callback = IgnoreSaveRequest;
    callbacks->save_yourself_phase2_request.callback = Ignore;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = IgnoreDelete;
    callbacks->get_properties.callback = Ignore;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

// Clients on this machine need no authentication.
Bool AllowLocal(char*)
{
    return True;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ADDRESS-FILE\n", argv[0]);
        return 2;
    }
    char error[256] = "";
    if (!SmsInitialize("dovrane-tests", "1.0", NewClient, nullptr, AllowLocal, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenerCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenerCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], AllowLocal);
    char* address = IceComposeNetworkIdList(listenerCount, listeners);
    // Written under another name and then renamed, so a test waiting for FILE to appear never
    // reads half an address.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    if (FILE* file = std::fopen(temporary.c_str(), "w")) {
        std::fprintf(file, "%s\n", address);
        std::fclose(file);
        std::rename(temporary.c_str(), argv[1]);
    }
    std::free(address);
    std::signal(SIGUSR1, OnSaveSignal);

    std::vector<IceConn> connections;
    for (;;) {
        if (g_saveRequested) {
            // Cleared before the requests go out, so a signal that arrives while they are sent
            // starts another round instead of being lost.
            g_saveRequested = 0;
            for (SmsConn client : g_clients)
                SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
        }
        // Listeners come first, then the connections in list order: with 2 listeners, the third
        // connection polled stands at index 4.
        std::vector<pollfd> watched;
        for (int i = 0; i < listenerCount; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn connection : connections)
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (poll(watched.data(), watched.size(), 100) <= 0)
            continue;
        for (int i = 0; i < listenerCount; ++i) {
            if (!(watched[i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn connection = IceAcceptConnection(listeners[i], &status);
            if (!connection)
                continue;
            // An accepted connection is still pending until the ICE handshake ends. This waits for
            // the outcome, and no other client is served meanwhile.
            while (IceConnectionStatus(connection) == IceConnectPending)
                IceProcessMessages(connection, nullptr, nullptr);
            if (IceConnectionStatus(connection) == IceConnectAccepted)
                connections.push_back(connection);
            else
                IceCloseConnection(connection);
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if ((watched[listenerCount + i].revents & (POLLIN | POLLHUP)) &&
                IceProcessMessages(connections[i], nullptr, nullptr) == IceProcessMessagesIOError)
                g_closed.push_back(connections[i]);
        }
        // Closing waits until no callback is running and the loop over the connections is done. A
        // connection queued twice is no longer found the second time, so it is closed once.
        for (IceConn connection : g_closed) {
            for (auto it = connections.begin(); it != connections.end(); ++it)
                if (*it == connection) {
                    connections.erase(it);
                    // Without this, IceCloseConnection may first negotiate the shutdown with the
                    // client instead of closing at once.
                    IceSetShutdownNegotiation(connection, False);
                    IceCloseConnection(connection);
                    break;
                }
        }
        g_closed.clear();
    }
}
