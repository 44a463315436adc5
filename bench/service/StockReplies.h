// A few replies of the content-server service, declared for the stock gSOAP
// generator: the benchmark reads them with the code soapcpp2 makes from this
// header, as a yardstick for the codec. (soapcpp2 syntax: not for clang-format.)
// clang-format off
//gsoap ns1 schema namespace: http://www.layonet.com/layonetservice/
//gsoap ns1 schema elementForm: qualified
#include <string>

class _ns1__LogInResponse {
public:
    int LogInResult 1;
};

class _ns1__GetNrOfChildrenResponse {
public:
    int GetNrOfChildrenResult 1;
    std::wstring returnStr 0;
};

class _ns1__CollectDataStringCallerResponse {
public:
    std::wstring CollectDataStringCallerResult 0;
};

class _ns1__GetDataFieldsValuesResponse {
public:
    std::wstring GetDataFieldsValuesResult 0;
};
