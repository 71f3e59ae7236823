// ProcManager: DistrProcManager, the interface to a distributed run, here the sequential manager
// of one process (number 0, the master), and the global handle proc_manager that holds it.
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"

// Declares the interface through which the program talks to other processes, with a base class
// that serves a run of one. Its virtual methods cover start and end, blocking, started and
// repeated transfers, reductions and status queries; a parallel manager overrides them and is
// reached through the same global handle. The non-virtual part, shared by all managers, answers
// who is master from myId and runs the loop over slaves from the protected fields. A derived class
// must therefore keep myId and noProcs up to date itself.
template <class T> class VecSimple;

// Reduction operations and named communication constants (only a parallel manager uses them).
enum CommOperation { QV_SUM, QV_PROD, QV_MAX, QV_MIN };
enum CommConstant { QV_ANY_SOURCE, QV_ANY_TAG };

// Not abstract: the communication methods have bodies that warn, so an object of this class can be
// bound as it is and a derived class may override just a part.
class DistrProcManager : public HandleId {
public:
  DistrProcManager() = default;
  virtual ~DistrProcManager();

  // Passed by reference so that an override can take its own arguments out of the command line.
  virtual void init(int& argc, char**& argv);
  virtual void finish();
  virtual int getNoProcs();
  virtual int getMyId();
  virtual bool isParallel() const;

  // The value is a non-const reference because an override has to store the received value in it
  // on the processes other than root.
  virtual void broadcast(double& v, int root);
  virtual void broadcast(int& v, int root);
  virtual void broadcast(String& v, int root);
  virtual void broadcast(char* v, int len, int root);
  virtual void broadcast(String* v, int root);
  virtual void broadcast(VecSimple<int>& v, int root);
  virtual void broadcast(VecSimple<double>& v, int root);

  virtual void send(double& v, int to, int tag);
  virtual void recv(double& v, int from, int tag);
  virtual void send(int& v, int to, int tag);
  virtual void recv(int& v, int from, int tag);
  virtual void send(char& v, int to, int tag);
  virtual void recv(char& v, int from, int tag);
  virtual void send(VecSimple<double>& v, int to, int tag);
  virtual void recv(VecSimple<double>& v, int from, int tag);
  virtual void send(VecSimple<int>& v, int to, int tag);
  virtual void recv(VecSimple<int>& v, int from, int tag);
  virtual void send(VecSimple<char>& v, int to, int tag);
  virtual void recv(VecSimple<char>& v, int from, int tag);

  virtual void startSend(double& v, int to, int tag);
  virtual void startRecv(double& v, int from, int tag);
  virtual void startSend(int& v, int to, int tag);
  virtual void startRecv(int& v, int from, int tag);
  virtual void startSend(char& v, int to, int tag);
  virtual void startRecv(char& v, int from, int tag);
  virtual void startSend(VecSimple<double>& v, int to, int tag);
  virtual void startRecv(VecSimple<double>& v, int from, int tag);
  virtual void startSend(VecSimple<int>& v, int to, int tag);
  virtual void startRecv(VecSimple<int>& v, int from, int tag);
  virtual void startSend(VecSimple<char>& v, int to, int tag);
  virtual void startRecv(VecSimple<char>& v, int from, int tag);
  // The finish calls name no transfer, so a manager that overrides them has to remember what the
  // start calls began.
  virtual void finishSend();
  virtual void finishRecv();
  virtual void redimReqVec(int n);

  // Only the init calls name the data, the partner and the tag; start, complete and free take no
  // arguments and depend on what the manager kept from init.
  virtual void initRepSend(double& v, int to, int tag);
  virtual void initRepRecv(double& v, int from, int tag);
  virtual void initRepSend(int& v, int to, int tag);
  virtual void initRepRecv(int& v, int from, int tag);
  virtual void initRepSend(VecSimple<double>& v, int to, int tag);
  virtual void initRepRecv(VecSimple<double>& v, int from, int tag);
  virtual void initRepSend(VecSimple<int>& v, int to, int tag);
  virtual void initRepRecv(VecSimple<int>& v, int from, int tag);
  virtual void startRepSend();
  virtual void startRepRecv();
  virtual void completeRepSend();
  virtual void completeRepRecv();
  virtual void freeRepSend();
  virtual void freeRepRecv();

  virtual void reduce(double& in, double& out, CommOperation op, int root);
  virtual void reduce(int& in, int& out, CommOperation op, int root);
  virtual void reduce(VecSimple<double>& in, VecSimple<double>& out, int n, CommOperation op,
                      int root);
  virtual void reduce(VecSimple<int>& in, VecSimple<int>& out, int n, CommOperation op, int root);
  // Has no root, unlike reduce, because the result is meant for all processes and not for one.
  virtual void allReduce(double& in, double& out, CommOperation op);
  virtual void allReduce(int& in, int& out, CommOperation op);
  virtual void allReduce(VecSimple<double>& in, VecSimple<double>& out, int n, CommOperation op);
  virtual void allReduce(VecSimple<int>& in, VecSimple<int>& out, int n, CommOperation op);

  virtual void synchronize();
  virtual double getTime(); // -99999.0
  virtual void probe(int source, int tag);
  virtual int getStatusSource();               // -99999
  virtual int getStatusTag();                  // -99999
  virtual int getStatusError();                // -99999
  virtual int getStatusSize();                 // -99999
  virtual int getCommConstant(CommConstant c); // -99999
  // type_info is static and so is not replaced by a derived class's own; a derived class has to
  // override this method to give another name.
  virtual const char* getInfo() const { return type_info; }
  // Null means that this is not an MPI manager, so a caller can test the kind and convert in one
  // step.
  virtual const DistrProcManager* cast2DistrProcManagerMPI() const { return nullptr; }

  // Decides what master() and slave() answer; getMyId is virtual and separate, and in this class
  // does not read the field.
  void setMyId(int id) { myId = id; }
  // This class only sets the counters to zero, so they tell something only under a manager that
  // raises them.
  int getSendCount() const { return sendCount; }
  int getRecvCount() const { return recvCount; }
  // myId starts at 0, so a manager that was never given a number counts as the master.
  bool master() const { return myId == 0; }
  bool slave() const { return myId != 0; }
  void startIteratorOverSlaves(); // slaves 1 to noProcs - 1
  void startIteratorOverSlaves(int& first, int& last);
  bool nextSlave(int& p);

  static const char* type_info; // "DistrProcManager"

protected:
  int myId = 0;
  // Stays 0 until a derived class sets it; the loop over all slaves takes its last number from it.
  int noProcs = 0;
  // Calls of nextSlave since the loop began. There is one such state per manager, so a loop
  // started inside another overwrites the outer one.
  int slaveCounter = 0;
  // Used only for the check against a negative length; nextSlave stops by slaveLast.
  int slaveLoopLength = 0;
  int slaveFirst = 0;
  int slaveLast = 0;
  int sendCount = 0;
  int recvCount = 0;

private:
  // Private, so a derived class gets the warning by calling the base method and not this one.
  static void stub(const char* name);
};

using Handle_DistrProcManager = Handle<DistrProcManager>;

// The run's process manager; empty until start-up binds it (init_arr1).
extern Handle_DistrProcManager proc_manager;
