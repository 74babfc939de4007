#pragma once
// A WebSocket upgrade, read by FirstRequest, handed to a Session of its stream. Declared only:
// it is made for each stream in PlainSession.cpp and TlsSession.cpp.
#include <string>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace server {

class Server;
using SessionRequest = boost::beast::http::request<boost::beast::http::string_body>;

template <class Stream>
void startSession(Server& server, Stream&& stream, std::string address, SessionRequest&& req);

} // namespace server
