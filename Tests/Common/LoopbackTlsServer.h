/*
 * Builds the certificate, the TLS context and the listening socket in the constructor, and starts
 * the thread last, so the port in Url is settled before a test can ask for it. Loop then serves
 * connections one after another and reports to the test's thread through two atomic counters. The
 * destructor stops and joins Loop before it releases anything Loop uses.
 */
#pragma once
// A TLS listener on 127.0.0.1 for tests, with a self-signed certificate for
// "127.0.0.1" made here in memory (a fresh P-256 key each time). Each
// connection gets the handshake and, when that succeeds, one fixed answer.
// Runs on a thread of its own; nothing sleeps.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

class LoopbackTlsServer
{
public:
    LoopbackTlsServer()
    {
        m_Key = EVP_EC_gen("P-256");
        m_Cert = X509_new();
        // The field counts from zero: 2 means X.509 v3.
        X509_set_version(m_Cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_Cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_Cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(m_Cert), 3600);
        X509_NAME* name = X509_get_subject_name(m_Cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                                   0);
        // Issuer equal to subject, signed with the certificate's own key below, is what makes it
        // self-signed. The name belongs to the certificate and is not freed separately.
        X509_set_issuer_name(m_Cert, name);
        X509_set_pubkey(m_Cert, m_Key);
        X509_sign(m_Cert, m_Key, EVP_sha256());
        m_Context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_Context, m_Cert);
        SSL_CTX_use_PrivateKey(m_Context, m_Key);

        m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the system picks a free one; getsockname then reads back
        // which.
        bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Listen, 16);
        m_Thread = std::thread([this] { Loop(); });
    }

    ~LoopbackTlsServer()
    {
        // The flag goes up before the shutdown, so a loop woken by it finds the flag set. The
        // socket and the context are released only after the join, since Loop uses both.
        m_Stopping = true;
        shutdown(m_Listen, SHUT_RDWR);
        m_Thread.join();
        close(m_Listen);
        SSL_CTX_free(m_Context);
        X509_free(m_Cert);
        EVP_PKEY_free(m_Key);
    }

    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_Port) + path; }
    int HandshakesTried() const { return m_Tried.load(); }
    int HandshakesDone() const { return m_Done.load(); }

private:
    void Loop()
    {
        while (!m_Stopping)
        {
            // The 100 ms limit bounds how long a quiet loop goes without looking at m_Stopping.
            pollfd fd{m_Listen, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0)
                continue;
            const int client = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ++m_Tried;
            SSL* ssl = SSL_new(m_Context);
            SSL_set_fd(ssl, client);
            if (SSL_accept(ssl) == 1)
            {
                // Counted before the answer is written, so a client that has read the answer finds
                // itself counted. A failed handshake raises only m_Tried.
                ++m_Done;
                char buffer[4096];
                SSL_read(ssl, buffer, sizeof(buffer));
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            close(client);
        }
    }

    EVP_PKEY* m_Key = nullptr;
    X509* m_Cert = nullptr;
    SSL_CTX* m_Context = nullptr;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::atomic<int> m_Tried{0};
    std::atomic<int> m_Done{0};
    std::thread m_Thread;
};
