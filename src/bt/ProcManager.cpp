/*
 * Acts as the process manager of a run with one process. The questions about identity get fixed
 * answers, while the communication calls only warn through stub and leave their arguments
 * untouched, so a derived class has to override those it wants to work. The loop over slaves is
 * real code, meant for derived classes too: startIteratorOverSlaves stores the range in the object
 * and nextSlave then hands out one number per call until it returns false.
 */
#include "bt/ProcManager.h"
#include "bt/Errors.h"
#include "bt/Format.h"

const char* DistrProcManager::type_info = "DistrProcManager";
Handle_DistrProcManager proc_manager;

// The warning carries only the bare method name, so overloads cannot be told apart in it. Control
// returns to the caller and the run goes on.
void DistrProcManager::stub(const char* name) {
  warningFP(aform("DistrProcManager:: %s", name).c_str(), "%s",
            "This function must be redefined in a derived subclass!");
}

DistrProcManager::~DistrProcManager() {}

// argc and argv are left as they came; only the counters start again from zero.
void DistrProcManager::init(int&, char**&) {
  sendCount = recvCount = 0;
}
void DistrProcManager::finish() {}
// A fixed answer that does not read noProcs, which stays 0 in this class.
int DistrProcManager::getNoProcs() {
  return 1;
}
// Also fixed: setMyId changes master() and slave(), but not this result.
int DistrProcManager::getMyId() {
  return 0;
}
bool DistrProcManager::isParallel() const {
  return false;
}

// After the warning the caller still holds the value it passed in; this goes for all the broadcast
// overloads.
void DistrProcManager::broadcast(double&, int) {
  stub("broadcast");
}
void DistrProcManager::broadcast(int&, int) {
  stub("broadcast");
}
void DistrProcManager::broadcast(String&, int) {
  stub("broadcast");
}
void DistrProcManager::broadcast(char*, int, int) {
  stub("broadcast");
}
void DistrProcManager::broadcast(String*, int) {
  stub("broadcast");
}
void DistrProcManager::broadcast(VecSimple<int>&, int) {
  stub("broadcast");
}
void DistrProcManager::broadcast(VecSimple<double>&, int) {
  stub("broadcast");
}

void DistrProcManager::send(double&, int, int) {
  stub("send");
}
// Nothing is received, so v keeps whatever it held before the call.
void DistrProcManager::recv(double&, int, int) {
  stub("recv");
}
void DistrProcManager::send(int&, int, int) {
  stub("send");
}
void DistrProcManager::recv(int&, int, int) {
  stub("recv");
}
void DistrProcManager::send(char&, int, int) {
  stub("send");
}
void DistrProcManager::recv(char&, int, int) {
  stub("recv");
}
void DistrProcManager::send(VecSimple<double>&, int, int) {
  stub("send");
}
void DistrProcManager::recv(VecSimple<double>&, int, int) {
  stub("recv");
}
void DistrProcManager::send(VecSimple<int>&, int, int) {
  stub("send");
}
void DistrProcManager::recv(VecSimple<int>&, int, int) {
  stub("recv");
}
void DistrProcManager::send(VecSimple<char>&, int, int) {
  stub("send");
}
void DistrProcManager::recv(VecSimple<char>&, int, int) {
  stub("recv");
}

void DistrProcManager::startSend(double&, int, int) {
  stub("startSend");
}
void DistrProcManager::startRecv(double&, int, int) {
  stub("startRecv");
}
void DistrProcManager::startSend(int&, int, int) {
  stub("startSend");
}
void DistrProcManager::startRecv(int&, int, int) {
  stub("startRecv");
}
void DistrProcManager::startSend(char&, int, int) {
  stub("startSend");
}
void DistrProcManager::startRecv(char&, int, int) {
  stub("startRecv");
}
void DistrProcManager::startSend(VecSimple<double>&, int, int) {
  stub("startSend");
}
void DistrProcManager::startRecv(VecSimple<double>&, int, int) {
  stub("startRecv");
}
void DistrProcManager::startSend(VecSimple<int>&, int, int) {
  stub("startSend");
}
void DistrProcManager::startRecv(VecSimple<int>&, int, int) {
  stub("startRecv");
}
void DistrProcManager::startSend(VecSimple<char>&, int, int) {
  stub("startSend");
}
void DistrProcManager::startRecv(VecSimple<char>&, int, int) {
  stub("startRecv");
}
// The start calls above begin no transfer, so there is nothing pending to wait for and this
// returns at once.
void DistrProcManager::finishSend() {
  stub("finishSend");
}
void DistrProcManager::finishRecv() {
  stub("finishRecv");
}
void DistrProcManager::redimReqVec(int) {
  stub("redimReqVec");
}

// The repeated transfers go through init, start, complete and free. Here each step warns by
// itself, so one round gives several warnings.
void DistrProcManager::initRepSend(double&, int, int) {
  stub("initRepSend");
}
void DistrProcManager::initRepRecv(double&, int, int) {
  stub("initRepRecv");
}
void DistrProcManager::initRepSend(int&, int, int) {
  stub("initRepSend");
}
void DistrProcManager::initRepRecv(int&, int, int) {
  stub("initRepRecv");
}
void DistrProcManager::initRepSend(VecSimple<double>&, int, int) {
  stub("initRepSend");
}
void DistrProcManager::initRepRecv(VecSimple<double>&, int, int) {
  stub("initRepRecv");
}
void DistrProcManager::initRepSend(VecSimple<int>&, int, int) {
  stub("initRepSend");
}
void DistrProcManager::initRepRecv(VecSimple<int>&, int, int) {
  stub("initRepRecv");
}
void DistrProcManager::startRepSend() {
  stub("startRepSend");
}
void DistrProcManager::startRepRecv() {
  stub("startRepRecv");
}
void DistrProcManager::completeRepSend() {
  stub("completeRepSend");
}
void DistrProcManager::completeRepRecv() {
  stub("completeRepRecv");
}
void DistrProcManager::freeRepSend() {
  stub("freeRepSend");
}
void DistrProcManager::freeRepRecv() {
  stub("freeRepRecv");
}

// The output argument is not written, not even with a copy of the input, so a caller must not take
// it for a result.
void DistrProcManager::reduce(double&, double&, CommOperation, int) {
  stub("reduce");
}
void DistrProcManager::reduce(int&, int&, CommOperation, int) {
  stub("reduce");
}
void DistrProcManager::reduce(VecSimple<double>&, VecSimple<double>&, int, CommOperation, int) {
  stub("reduce");
}
void DistrProcManager::reduce(VecSimple<int>&, VecSimple<int>&, int, CommOperation, int) {
  stub("reduce");
}
void DistrProcManager::allReduce(double&, double&, CommOperation) {
  stub("allReduce");
}
void DistrProcManager::allReduce(int&, int&, CommOperation) {
  stub("allReduce");
}
void DistrProcManager::allReduce(VecSimple<double>&, VecSimple<double>&, int, CommOperation) {
  stub("allReduce");
}
void DistrProcManager::allReduce(VecSimple<int>&, VecSimple<int>&, int, CommOperation) {
  stub("allReduce");
}

void DistrProcManager::synchronize() {
  stub("synchronize");
}
// The value is constant, so an elapsed time formed from two calls comes out as 0.
double DistrProcManager::getTime() {
  stub("getTime");
  return -99999.0;
}
void DistrProcManager::probe(int, int) {
  stub("probe");
}
// Being negative, the value cannot be mistaken for a process number, since these begin at 0.
int DistrProcManager::getStatusSource() {
  stub("getStatusSource");
  return -99999;
}
int DistrProcManager::getStatusTag() {
  stub("getStatusTag");
  return -99999;
}
int DistrProcManager::getStatusError() {
  stub("getStatusError");
  return -99999;
}
int DistrProcManager::getStatusSize() {
  stub("getStatusSize");
  return -99999;
}
// The argument is ignored: both constants give the same number.
int DistrProcManager::getCommConstant(CommConstant) {
  stub("getCommConstant");
  return -99999;
}

namespace {
// Length 0 is legal and means an empty loop, as with noProcs 1. A negative length is only
// reported; the loop then ends at the first nextSlave.
void checkLoopLength(int length) {
  if (length < 0)
    errorFP("DistrProcManager:: startIteratorOverSlaves", "negative loop length appears!");
}
} // namespace

// noProcs must have been set before, because its initial 0 gives length -1 and an error. With
// noProcs 4 the loop covers 1 to 3 and the length is 3.
void DistrProcManager::startIteratorOverSlaves() {
  slaveCounter = 0;
  slaveFirst = 1;
  slaveLast = slaveLoopLength = noProcs - 1;
  checkLoopLength(slaveLoopLength);
}

// Both bounds belong to the loop and are only read: 2 and 5 give length 4. An empty range has last
// equal to first - 1.
void DistrProcManager::startIteratorOverSlaves(int& first, int& last) {
  slaveCounter = 0;
  slaveFirst = first;
  slaveLast = last;
  slaveLoopLength = last - first + 1;
  checkLoopLength(slaveLoopLength);
}

// Needs a startIteratorOverSlaves before the first call, since the position is kept in the object
// between calls.
bool DistrProcManager::nextSlave(int& p) {
  // The slaves first, first + 1, ..., last in turn.
  ++slaveCounter;
  // With first 2 and last 3 the calls find 2, 3 and then 4, which is past the end.
  const int next = slaveFirst + slaveCounter - 1;
  if (next > slaveLast)
    return false;
  // Set only when there is a next slave, so after the loop p still holds the last number given.
  p = next;
  return true;
}
