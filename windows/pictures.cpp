/*
 * Both pictures come from the application singleton's LoadPicture, by file name.
 */
#include "windows/pictures.h"

#include "platform/application.h"

Picture titlePicture() { return Application::Instance().LoadPicture("chi.png"); }

Picture questionMarkPicture() { return Application::Instance().LoadPicture("Quest32.png"); }
