#pragma once
// A throwaway certificate authority for the HTTPS tests, made once with openssl and valid
// from 2000 to 2199: its certificate, a server certificate it signed for the address
// 127.0.0.1, one it signed for the name "bestellung.example" only (a certificate of another
// host), and the servers' key (P-256; both certificates share it). Never trusted by anything
// but the tests that name it.
namespace transfertest {

inline constexpr const char* kTestCaCertificate = R"(
-----BEGIN CERTIFICATE-----
MIIBZDCCAQugAwIBAgIBATAKBggqhkjOPQQDAjAZMRcwFQYDVQQDDA5VcGxvYWQg
VGVzdCBDQTAgFw0wMDAxMDEwMDAwMDBaGA8yMTk5MTIzMTAwMDAwMFowGTEXMBUG
A1UEAwwOVXBsb2FkIFRlc3QgQ0EwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAS7
iK9IxLm7RKkKJ3DFPJujLnAafhj1rJSaacOQrrEzNs1EM06CCaD0BoiXjA4mPGXe
ES+M/thvuKv1WiZqmdBxo0IwQDAPBgNVHRMBAf8EBTADAQH/MA4GA1UdDwEB/wQE
AwIBBjAdBgNVHQ4EFgQU+3ThKoZFWt6/NJB6ztG0n40Qwj4wCgYIKoZIzj0EAwID
RwAwRAIgawgWDce++xlUYewmHr1MCASsVh3nqOz+0rpiBG2WP2sCICkKNn1ptqnJ
G3BQaHwrnSDkvCrGItno5RHRq3v8Ph5s
-----END CERTIFICATE-----)";

inline constexpr const char* kLocalServerCertificate = R"(
-----BEGIN CERTIFICATE-----
MIIBkTCCATegAwIBAgIBAjAKBggqhkjOPQQDAjAZMRcwFQYDVQQDDA5VcGxvYWQg
VGVzdCBDQTAgFw0wMDAxMDEwMDAwMDBaGA8yMTk5MTIzMTAwMDAwMFowFDESMBAG
A1UEAwwJMTI3LjAuMC4xMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEVpnMO83A
8T1sgzC5b4fza54mrAFxrzogjpWe+to54rTXYJtYkoK9Toi/1OxZ726WM/IafC1r
ofjLPonLQ5ltQ6NzMHEwCQYDVR0TBAIwADATBgNVHSUEDDAKBggrBgEFBQcDATAP
BgNVHREECDAGhwR/AAABMB8GA1UdIwQYMBaAFPt04SqGRVrevzSQes7RtJ+NEMI+
MB0GA1UdDgQWBBSM2gp1TClf7ovMKjQeimfU8MEmMDAKBggqhkjOPQQDAgNIADBF
AiAXN8MWiQv9S0pcdnd4yVvvez3otxrngZ0IoiUKbz7KXwIhANXUlhYflkgX/JM6
FlYFsOzWZChXxRvY/GambzM4fLqD
-----END CERTIFICATE-----)";

inline constexpr const char* kOtherHostCertificate = R"(
-----BEGIN CERTIFICATE-----
MIIBnzCCAUagAwIBAgIBAzAKBggqhkjOPQQDAjAZMRcwFQYDVQQDDA5VcGxvYWQg
VGVzdCBDQTAgFw0wMDAxMDEwMDAwMDBaGA8yMTk5MTIzMTAwMDAwMFowFDESMBAG
A1UEAwwJMTI3LjAuMC4xMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEVpnMO83A
8T1sgzC5b4fza54mrAFxrzogjpWe+to54rTXYJtYkoK9Toi/1OxZ726WM/IafC1r
ofjLPonLQ5ltQ6OBgTB/MAkGA1UdEwQCMAAwEwYDVR0lBAwwCgYIKwYBBQUHAwEw
HQYDVR0RBBYwFIISYmVzdGVsbHVuZy5leGFtcGxlMB8GA1UdIwQYMBaAFPt04SqG
RVrevzSQes7RtJ+NEMI+MB0GA1UdDgQWBBSM2gp1TClf7ovMKjQeimfU8MEmMDAK
BggqhkjOPQQDAgNHADBEAiAuymPSe0otSBDzyIlBgftzAg1SD9ZCJLBmV3MZVTVL
1AIgbbbAORyGQ6cNqM+wGWrn1zOqu1t7gng7zsM68MHWRn4=
-----END CERTIFICATE-----)";

inline constexpr const char* kServerKey = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgxhSQf2lvfkqYNCxq
ueNE/Av0hhkr7bRX2lyFOM3ypIShRANCAARWmcw7zcDxPWyDMLlvh/NrniasAXGv
OiCOlZ762jnitNdgm1iSgr1OiL/U7FnvbpYz8hp8LWuh+Ms+ictDmW1D
-----END PRIVATE KEY-----)";

}  // namespace transfertest
