#pragma once

#include "ModalScript.h"

#include <ChooserAnswers.h>
#include <FileChoosers.h>

#include <functional>
#include <string>
#include <vector>

// The editor's file choosers as the tests answer them: script steps that wait
// for the framework's own chooser box, act on it as a user does (go to a
// folder, pick files or type a name) and press its button or Cancel.
namespace ChooserSteps
{
    using Step = ModalScript::Step;

    // While it lives the editor's choosers are the framework's own box, never a desktop's chooser program.
    struct FrameworkChooserOnly
    {
        FrameworkChooserOnly()  { FileChoosers::useFrameworkChooserOnly (true); }
        ~FrameworkChooserOnly() { FileChoosers::useFrameworkChooserOnly (false); }
    };

    // Goes to `folder`, waits until `ready` holds for the chooser (it may act
    // on it), notes the chooser's title and presses its button.
    inline Step confirm (std::string what, const juce::File& folder, std::function<bool (juce::FileChooserDialogBox&)> ready,
                         std::vector<juce::String>* titles = nullptr)
    {
        return ModalScript::once (std::move (what),
                                  [folder, ready]
                                  {
                                      auto* box = ChooserAnswers::front();
                                      return box != nullptr && ChooserAnswers::showFolder (*box, folder) && ready (*box);
                                  },
                                  [titles]
                                  {
                                      auto& box = *ChooserAnswers::front();

                                      if (titles != nullptr)
                                          titles->push_back (ChooserAnswers::titleOf (box));

                                      ChooserAnswers::press (box);
                                  });
    }

    inline Step pickFiles (std::string what, const juce::File& folder, juce::Array<juce::File> files,
                           std::vector<juce::String>* titles = nullptr)
    {
        return confirm (std::move (what), folder,
                        [files] (juce::FileChooserDialogBox& box) { return ChooserAnswers::pick (box, files); }, titles);
    }

    // Types `name` into the chooser's name box (empty for the folder shown) and confirms.
    inline Step typeName (std::string what, const juce::File& folder, juce::String name,
                          std::vector<juce::String>* titles = nullptr)
    {
        return confirm (std::move (what), folder,
                        [name] (juce::FileChooserDialogBox& box) { return ChooserAnswers::typeName (box, name); }, titles);
    }

    // Goes to the file's folder, types its name and confirms; notes the chooser's title in `title`.
    inline Step chooseFile (std::string what, const juce::File& file, juce::String* title = nullptr)
    {
        auto step = typeName (std::move (what), file.getParentDirectory(), file.getFileName());

        if (title != nullptr)
            step.action = [title, press = step.action]
            {
                *title = ChooserAnswers::titleOf (*ChooserAnswers::front());
                press();
            };

        return step;
    }

    inline Step cancel (std::string what)
    {
        return ModalScript::once (std::move (what), [] { return ChooserAnswers::front() != nullptr; },
                                  [] { ChooserAnswers::press (*ChooserAnswers::front(), false); });
    }
}
