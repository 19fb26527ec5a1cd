#pragma once
// Points one online service at a local server for as long as the value lives, then gives every
// service its earlier address back.
#include <string>
#include <utility>

#include "services/net/endpoints.h"

class EndpointAt {
 public:
  EndpointAt(std::string Endpoints::*service, std::string base) {
    Endpoints e = saved_;
    e.*service = std::move(base);
    set_endpoints(e);
  }
  ~EndpointAt() { set_endpoints(saved_); }
  EndpointAt(const EndpointAt&) = delete;
  EndpointAt& operator=(const EndpointAt&) = delete;

 private:
  Endpoints saved_ = endpoints();
};
