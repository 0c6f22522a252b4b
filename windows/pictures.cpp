#include "windows/pictures.h"

#include "platform/application.h"

Picture chi()
{
    return Application::Instance().LoadPicture("chi.png");
}

Picture Quest32()
{
    return Application::Instance().LoadPicture("Quest32.png");
}
