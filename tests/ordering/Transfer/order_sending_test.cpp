// The order command's road through the upload: a sent order is filed in the history under
// its reference; an order that was not sent stays where it was, with no entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtWidgets/QTreeWidget>

#include <set>

#include "ordering/History/FormHistory.h"
#include "ordering/Transfer/OrderSending.h"
#include "tests/ordering/Transfer/transfer_fixture.h"

namespace transfertest {
namespace {

// Sends an order through SendOrderOnline against a local test service and checks what becomes of
// the order file and the history. Each test scripts the upload dialog, the answers to message
// boxes and, where needed, the service's reply. A successful send moves the order file into the
// history folder and adds an entry; otherwise the file must stay in place. Since a sent file is
// gone from its old path, a test that sends again has to write it anew first.
class OrderSendingTest : public TransferTest {
 protected:
  TOnlineOrder Order() {
    TOnlineOrder order;
    order.OrderFile = orderFile;
    order.UploadUrl = service.Url("/vuvorov/112.php3");
    order.CheckUrl = service.Url("/check.php");
    order.DateStamp = "050503";
    order.Entry.ProjectName = "Panels";
    order.Entry.ProfileText = "Firma";
    order.Entry.PriceText = "12,00";
    return order;
  }
  // The upload form as the user sees it through: shown, its run, closed.
  static std::function<int(QDialog&)> Upload() {
    // The handlers run in the order in which Qt would bring them, show before activate. It returns
    // mrOK even when the upload fails, so the caller has to judge success by what the form reports
    // and not by this code. The cast to a reference throws if another dialog is shown here.
    return [](QDialog& d) {
      auto& form = dynamic_cast<TFormTransfer&>(d);
      form.FormShow();
      form.FormActivate();
      return mrOK;
    };
  }

  TFormHistory history{tmp / "conf", tmp / "Projekte", prompts};
  // Takes history, so it has to be declared after it.
  TSendingForms forms{dialogs, prompts, form, settingsDialog, history};
};

TEST_F(OrderSendingTest, ASentOrderIsFiledUnderItsReference) {
  dialogs.script = {Upload()};
  prompts.answers = {mrOK};
  const auto sent = SendOrderOnline(forms, Order());
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->Reference, "4711");
  // The name is made of the date stamp, "Ref" and the reference: "050503" and "4711" give
  // 050503Ref4711.vza.
  const auto filed = tmp / "conf" / "History" / "050503Ref4711.vza";
  EXPECT_EQ(sent->FiledOrderFile, filed);
  EXPECT_EQ(qxtest::ReadAll(filed), kOrderBytes);
  EXPECT_FALSE(std::filesystem::exists(orderFile)) << "moved, not copied";
  EXPECT_EQ(form.DescriptionValue, "Vuvorovdatei");
  EXPECT_EQ(form.MaxSizeValue, "10000000");

  const auto listed = history.History.Listed();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Reference, "4711");
  EXPECT_EQ(listed[0].ProjectName, "Panels");
  EXPECT_EQ(listed[0].OrderFile, filed);
  EXPECT_TRUE(listed[0].Online);
  EXPECT_EQ(history.dxTL->topLevelItemCount(), 1);
}

TEST_F(OrderSendingTest, AnOrderThatWasNotSentStaysWhereItWasWithoutAnEntry) {
  // The connection ends before the answer: the order went out once and is not filed.
  for (const Answer& end : {Closed(), HungUp()}) {
    // Cleared so that the single POST expected below is counted for this pass alone.
    service.heads.clear();
    // The check, a GET, is answered with OK, so that it is the upload itself, a POST, that loses
    // its connection.
    service.answer = [end](const Request& r) { return r.method == "GET" ? Reply("OK") : end; };
    dialogs.script = {Upload()};
    prompts.answers = {mrOK};
    EXPECT_FALSE(SendOrderOnline(forms, Order()).has_value());
    EXPECT_EQ(service.Heads("POST").size(), 1u);
    EXPECT_EQ(qxtest::ReadAll(orderFile), kOrderBytes);
    EXPECT_TRUE(history.History.Entries.empty());
    EXPECT_FALSE(std::filesystem::exists(history.HistoryFolder / "050503Ref4711.vza"));
  }

  // Here the answer does arrive, but it holds an error text instead of a reference, so the order
  // must not count as sent.
  service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "OK" : "<P>Fehler</P>"); };
  dialogs.script = {Upload()};
  prompts.answers = {mrOK};
  EXPECT_FALSE(SendOrderOnline(forms, Order()).has_value());
  EXPECT_EQ(qxtest::ReadAll(orderFile), kOrderBytes);
  EXPECT_TRUE(history.History.Entries.empty());
  EXPECT_FALSE(std::filesystem::exists(history.HistoryFile));

  // Closed before its run: nothing sent, whatever the form sent before.
  dialogs.script = {Upload(), [](QDialog& d) {
                      dynamic_cast<TFormTransfer&>(d).FormShow();
                      return mrCancel;
                    }};
  // The first send succeeds and leaves 4711 behind in the form, which both sends share. The second
  // is cancelled before its run and must not take that old reference for its own.
  service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "OK" : "4711"); };
  prompts.answers = {mrOK};
  ASSERT_TRUE(SendOrderOnline(forms, Order()).has_value());
  // The first send has moved the order file away; without a new one the second would fail for lack
  // of a file and not because of the cancel.
  tmp.Write("Auftrag/tmp050503Panels.vza", kOrderBytes);
  EXPECT_FALSE(SendOrderOnline(forms, Order()).has_value());
  EXPECT_EQ(history.History.Listed().size(), 1u);
}

TEST_F(OrderSendingTest, TwoOrdersOfOneDayWithOneReferenceKeepTheirOwnFiles) {
  // The service repeats its number; a third order finds "_2" taken by someone else.
  const std::string second = "QA20 zweiter Auftrag";
  const auto folder = tmp / "conf" / "History";
  const std::string third = "QA20 dritter Auftrag";
  // The loop goes over pointers so that the third pass can be told by its address. All three
  // orders share date stamp and reference, and so the plain file name.
  for (const std::string* bytes : {&kOrderBytes, &second, &third}) {
    tmp.Write("Auftrag/tmp050503Panels.vza", *bytes);
    // By now the plain name and "_2" belong to the first two orders, and this file takes "_3", so
    // the third order has to go on to "_4".
    if (bytes == &third) tmp.Write("conf/History/050503Ref4711_3.vza", "fremd");
    dialogs.script = {Upload()};
    prompts.answers = {mrOK};
    ASSERT_TRUE(SendOrderOnline(forms, Order()).has_value());
  }
  EXPECT_TRUE(qxtest::ReadAll(folder / "050503Ref4711.vza") == kOrderBytes) << "the first order's copy stays";
  EXPECT_EQ(qxtest::ReadAll(folder / "050503Ref4711_2.vza"), second);
  EXPECT_EQ(qxtest::ReadAll(folder / "050503Ref4711_3.vza"), "fremd") << "a file there is never replaced";
  EXPECT_EQ(qxtest::ReadAll(folder / "050503Ref4711_4.vza"), third);
  const auto listed = history.History.Listed();
  ASSERT_EQ(listed.size(), 3u);
  // A set of the paths: two entries naming the same file would fall together and leave fewer than
  // the three expected.
  std::set<std::filesystem::path> named;
  for (const auto& entry : listed) {
    EXPECT_EQ(entry.Reference, "4711");
    named.insert(entry.OrderFile);
  }
  EXPECT_EQ(named, (std::set<std::filesystem::path>{folder / "050503Ref4711.vza", folder / "050503Ref4711_2.vza",
                                                     folder / "050503Ref4711_4.vza"}));
  EXPECT_FALSE(std::filesystem::exists(orderFile));
}

TEST_F(OrderSendingTest, AFailedFilingIsReportedAndTheEntryNamesTheFileWhereItStayed) {
  // A file where the order files of the history belong: nothing can be filed in it.
  history.HistoryFolder = tmp.Write("Ablage", "kein Ordner");
  dialogs.script = {Upload()};
  // Two boxes are answered: the one the upload brings, then the report of the failed filing.
  prompts.answers = {mrOK, mrOK};
  const auto sent = SendOrderOnline(forms, Order());
  // The order did reach the service, so the send still counts as successful, with the file's old
  // path in place of a filed one.
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->FiledOrderFile, orderFile);
  EXPECT_EQ(qxtest::ReadAll(orderFile), kOrderBytes);
  ASSERT_EQ(prompts.boxes.size(), 2u);
  EXPECT_THAT(prompts.boxes[1].text, ::testing::StartsWith(T("FilingFailed")));
  ASSERT_EQ(history.History.Listed().size(), 1u);
  EXPECT_EQ(history.History.Listed()[0].OrderFile, orderFile);
}

TEST_F(OrderSendingTest, TheMenuCommandsShowTheirForms) {
  // One scripted answer for each dialog, used in the order in which the commands open them.
  dialogs.script = {[](QDialog&) { return mrCancel; }, [](QDialog&) { return mrOK; }};
  ShowProxySettings(forms);
  ShowOrderHistory(forms);
  EXPECT_THAT(dialogs.shown, ::testing::ElementsAre("EditSettingsDlg", "FormHistory"));
}

}  // namespace
}  // namespace transfertest
