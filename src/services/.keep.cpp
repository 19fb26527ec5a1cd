// layer services
