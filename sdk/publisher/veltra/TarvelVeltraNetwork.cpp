#include "sdk/publisher/veltra/TarvelVeltraNetwork.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"

void TarvelVeltraRequest::start(std::function<void(TarvelVeltraRequest&)> sender) {
    m_sender = std::move(sender);
    if (m_prepare)
        m_prepare(*this);
    else
        send();
}

void TarvelVeltraRequest::send() {
    if (m_sender)
        m_sender(*this);
}

std::shared_ptr<TarvelVeltraNetwork> TarvelVeltraNetwork::getComponent() {
    return std::dynamic_pointer_cast<TarvelVeltraNetwork>(TarvelBase::getComponent("com.qo.tarvel.veltranetwork"));
}
